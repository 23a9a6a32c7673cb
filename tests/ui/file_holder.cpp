// Another program that holds a file open, as an editor, an installer or an
// updater might.
//
// `file_holder PATH` opens PATH letting no one else open it, says "held" on
// standard output, and keeps it open until its standard input ends.
//
// `file_holder --update PATH` is an updater about to rename or delete PATH:
// it opens PATH for delete access, sharing everything, and closes it, over
// and over. It says "trying" after its first open, and once its standard
// input ends, how many opens it made and how many of them were refused.
#include <windows.h>

#include <string>

namespace {

void Say(const std::string& text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), DWORD(text.size()), &written, nullptr);
}

// Whether the standard input, a pipe, has been closed by its writer.
bool InputEnded() {
  DWORD waiting = 0;
  return !PeekNamedPipe(GetStdHandle(STD_INPUT_HANDLE), nullptr, 0, nullptr, &waiting, nullptr);
}

int Hold(const wchar_t* path) {
  const HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  Say("held\n");
  char byte;
  DWORD got = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr) && got > 0) {
  }
  CloseHandle(file);
  return 0;
}

int Update(const wchar_t* path) {
  unsigned long long tries = 0, refused = 0;
  do {
    const HANDLE file = CreateFileW(path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      ++refused;
    } else {
      CloseHandle(file);
    }
    if (++tries == 1) Say("trying\n");
  } while (!InputEnded());
  Say(std::to_string(tries) + " " + std::to_string(refused) + "\n");
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 2) return Hold(argv[1]);
  if (argc == 3 && std::wstring(argv[1]) == L"--update") return Update(argv[2]);
  return 2;
}
