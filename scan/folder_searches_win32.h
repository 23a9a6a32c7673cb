#pragma once
// Windows only, for the leak tests: how many folder searches the file layer
// has started and not yet closed. Wine closes the folder under a search once
// its listing has been read to the end, so there a search that is never
// closed holds no handle the system would count; this count still shows it.

namespace scan {

long OpenFolderSearches();

}  // namespace scan
