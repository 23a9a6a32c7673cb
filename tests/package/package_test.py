#!/usr/bin/env python3
"""The release package as a user receives it.

scripts/package.sh packs the programs of a Windows build; the zip is unpacked
into an empty folder and checked the way a user meets it: the README.txt that
Notepad shows well, the demo done exactly as that README says (scancli.exe
run with the command it prints, and scan.exe started by a drop of the demo
folder on its icon, under Wine), every file the README names present and
nothing present that it does not name, and one version everywhere: the zip's
name, the README, both programs' version resources and scancli.exe --version.

Runs in the Windows build's tests (ctest), with the Wine environment of
scripts/wine-env.sh up:

    package_test.py --repo SRC --build BUILD --version X.Y.Z --probe PROBE.exe --work DIR
"""

import argparse
import hashlib
import os
import re
import shlex
import shutil
import subprocess
import sys
import unittest
import zipfile

ARGS = None

# What the demo kit (scripts/make-demo.sh) holds and what a scan of it finds,
# as scancli prints it from the package's folder.
DEMO_FILES = 6
DEMO_FINDINGS = [
    r"demo\driver.sys: BackDoor.Haxdoor FOUND at 10000",
    r"demo\dropper.exe: Trojan.Win32.PdPinch.f FOUND at 2000",
    r"demo\shifted.exe: Trojan.Pinch FOUND at 7000",
    r"demo\twice.dll: Worm.Win32.DipNet.f FOUND at 135",
    r"demo\twice.dll: Trojan.DownLoader.1746 FOUND at 7000",
]
DEMO_FILES_FOUND = len({line.split(":")[0] for line in DEMO_FINDINGS})

# The README's own words for the demo, in both languages; the test does
# what they say and expects what they promise.
DROP_STEP = ["Перетащите папку demo на значок scan.exe", "Drag the demo folder onto the scan.exe icon"]
PROMISES = [
    f"{len(DEMO_FINDINGS)} находок в {DEMO_FILES_FOUND} файлах",
    f"{len(DEMO_FINDINGS)} findings in {DEMO_FILES_FOUND} files",
    f"выведет {len(DEMO_FINDINGS)} строк находок и завершится с кодом 1",
    f"prints {len(DEMO_FINDINGS)} lines of findings and ends with exit status 1",
]

# Names a user could look for in the folder: a file with one of these
# extensions, or a folder written with its trailing backslash.
NAMED_FILE = re.compile(r"(?<![\w.-])([\w-]+(?:\.[\w-]+)*\.(?:exe|dll|sys|com|vidb|txt|zip))\b")
NAMED_FOLDER = re.compile(r"(?<![\w.\\-])([\w-]+)\\(?![\w])")

MAX_LINE = 78  # wrapped by hand, so that no line runs past Notepad's window


def windows_path(path):
    """The path of a Linux file as Wine's programs see it (drive Z: is /)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine(args, cwd, timeout=120):
    return subprocess.run(["wine"] + args, cwd=cwd, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=timeout)


def probe(*args):
    """package_probe's answer as a dict; a failure to answer fails the test."""
    run = wine([ARGS.probe] + list(args), cwd=ARGS.work)
    text = run.stdout.decode("utf-8")
    answer = dict(line.split("=", 1) for line in text.splitlines() if "=" in line)
    if run.returncode != 0:
        raise AssertionError(f"package_probe {' '.join(args)}: {answer.get('failure', text)!r} "
                             f"(status {run.returncode}, stderr {run.stderr!r})")
    return answer


class ThePackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.name = f"scan-{ARGS.version}-win64"
        shutil.rmtree(ARGS.work, ignore_errors=True)
        dist = os.path.join(ARGS.work, "dist")
        subprocess.run([os.path.join(ARGS.repo, "scripts", "package.sh"),
                        "--built", ARGS.build, "--out", dist],
                       check=True, stdout=subprocess.DEVNULL)
        cls.dist_files = sorted(os.listdir(dist))
        cls.zip_path = os.path.join(dist, cls.name + ".zip")
        if not os.path.exists(cls.zip_path):
            raise AssertionError(f"package.sh made {cls.dist_files}, not {cls.name}.zip")

        # Into an empty folder, as a user unpacks it.
        cls.unpacked = os.path.join(ARGS.work, "unpacked")
        os.makedirs(cls.unpacked)
        with zipfile.ZipFile(cls.zip_path) as z:
            cls.entries = z.namelist()
            z.extractall(cls.unpacked)
        cls.folder = os.path.join(cls.unpacked, cls.name)
        with open(os.path.join(cls.folder, "README.txt"), "rb") as f:
            cls.readme_bytes = f.read()
        cls.readme = cls.readme_bytes.decode("utf-8-sig")

    def test_the_zip_is_named_for_its_version_and_its_checksum_matches(self):
        self.assertEqual(self.dist_files, [self.name + ".zip", self.name + ".zip.sha256"])
        with open(self.zip_path, "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        with open(self.zip_path + ".sha256") as f:
            self.assertEqual(f.read(), f"{digest}  {self.name}.zip\n")

    def test_everything_unpacks_into_one_folder_of_that_name(self):
        for entry in self.entries:
            with self.subTest(entry=entry):
                self.assertTrue(entry.startswith(self.name + "/"))
                self.assertNotIn("..", entry.split("/"))

    def test_the_readme_is_text_that_notepad_shows_well(self):
        data = self.readme_bytes
        self.assertTrue(data.startswith(b"\xef\xbb\xbf"), "no UTF-8 byte order mark")
        self.assertTrue(data.endswith(b"\r\n"), "the last line has no line end")
        self.assertEqual(data.count(b"\n"), data.count(b"\r\n"), "a line ends in LF alone")
        self.assertEqual(data.count(b"\r"), data.count(b"\r\n"), "a line ends in CR alone")
        self.assertNotIn("\t", self.readme)
        for number, line in enumerate(self.readme.split("\r\n"), 1):
            with self.subTest(line=number):
                self.assertLessEqual(len(line), MAX_LINE, line)

    def test_the_readme_is_russian_first_then_the_same_in_english(self):
        lines = self.readme.split("\r\n")
        titles = [i for i, line in enumerate(lines) if line.startswith(f"Scan {ARGS.version}: ")]
        self.assertEqual(len(titles), 2, "a title naming the version in each language")
        russian, english = lines[titles[0]:titles[1]], lines[titles[1]:]
        self.assertEqual(titles[0], 0)
        self.assertRegex(lines[0], "[а-яА-Я]")
        self.assertNotRegex(lines[titles[1]], "[а-яА-Я]")
        # The same guide twice: as many sections, the same commands.
        def headings(part):
            return [line for line in part if re.fullmatch("-{3,}", line)]

        def commands(part):
            return [line for line in part if line.startswith("  scancli.exe ")]
        self.assertEqual(len(headings(russian)), len(headings(english)))
        self.assertEqual([c for c in commands(russian) if "demo" in c],
                         [c for c in commands(english) if "demo" in c])

    def test_every_file_the_readme_names_is_in_the_package_and_nothing_else_is(self):
        present_files = {name for _, _, files in os.walk(self.folder) for name in files}
        present_folders = {name for _, folders, _ in os.walk(self.folder) for name in folders}
        named_files = set(NAMED_FILE.findall(self.readme))
        named_folders = set(NAMED_FOLDER.findall(self.readme))
        self.assertIn("scan.exe", named_files)
        self.assertIn("demo", named_folders)
        for name in sorted(named_files):
            with self.subTest(file=name):
                self.assertIn(name, present_files)
        for name in sorted(named_folders):
            with self.subTest(folder=name):
                self.assertIn(name, present_folders)
        # Each thing at the top is named; demo\ is named as a whole.
        for name in sorted(os.listdir(self.folder)):
            with self.subTest(top=name):
                self.assertIn(name, named_folders if name in present_folders else named_files)

    def test_the_demo_with_scancli_as_the_readme_says(self):
        for promise in PROMISES[2:]:
            self.assertIn(promise, self.readme)
        commands = sorted({line.strip() for line in self.readme.split("\r\n")
                           if line.startswith("  scancli.exe ") and "demo" in line})
        self.assertTrue(commands, "the README shows no scancli.exe command for the demo")
        for command in commands:
            with self.subTest(command=command):
                program, *args = shlex.split(command)
                run = wine([os.path.join(self.folder, program)] + args, cwd=self.folder)
                self.assertEqual(run.returncode, 1, run.stderr.decode("utf-8", "replace"))
                self.assertEqual(run.stdout.decode("utf-8").splitlines(), DEMO_FINDINGS)

    def test_the_demo_in_the_window_as_the_readme_says(self):
        for words in DROP_STEP + PROMISES[:2]:
            self.assertIn(words, self.readme)
        # A drop of a folder on a program's icon starts it with the folder
        # on its command line.
        answer = probe("window", windows_path(os.path.join(self.folder, "scan.exe")),
                       windows_path(os.path.join(self.folder, "demo")), str(DEMO_FILES))
        self.assertEqual(answer["findings"], str(len(DEMO_FINDINGS)))
        self.assertEqual(answer["files"], str(DEMO_FILES))

    def test_both_programs_say_the_version_of_the_package(self):
        fixed = ARGS.version + ".0" * (3 - ARGS.version.count("."))
        for program in ["scan.exe", "scancli.exe"]:
            with self.subTest(program=program):
                info = probe("version", windows_path(os.path.join(self.folder, program)))
                self.assertEqual(info["fixed.FileVersion"], fixed)
                self.assertEqual(info["fixed.ProductVersion"], fixed)
                self.assertEqual(info["FileVersion"], ARGS.version)
                self.assertEqual(info["ProductVersion"], ARGS.version)
                self.assertEqual(info["ProductName"], "Scan")
                self.assertEqual(info["OriginalFilename"], program)
                self.assertIn("©", info["LegalCopyright"])
                for key in ["FileDescription", "CompanyName"]:
                    self.assertTrue(info.get(key), f"{key} is empty")
        run = wine([os.path.join(self.folder, "scancli.exe"), "--version"], cwd=self.folder)
        self.assertEqual(run.returncode, 0)
        self.assertEqual(run.stdout.decode("utf-8"), f"scancli {ARGS.version}\n")


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repo", required=True, help="the source tree")
    parser.add_argument("--build", required=True, help="the Windows build (Release), built")
    parser.add_argument("--version", required=True, help="the project's version")
    parser.add_argument("--probe", required=True, help="package_probe.exe")
    parser.add_argument("--work", required=True, help="a folder of the test's own")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
