#!/usr/bin/python3
"""Checks of the release packages that tools/make-dist.sh writes.
usage: release_test.py CHECK WORK VERSION   (WORK: the fixture's folder, holding dist/ and builds/)
CHECK is one of: files deb tarball zip versions manual installer."""
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

CHECK, WORK, VERSION = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
DIST = os.path.join(WORK, "dist")
BUILDS = os.path.join(WORK, "builds")
BASE = "QuarnVelmoor-" + VERSION
SETUP = os.path.join(DIST, BASE + "-windows-setup.exe")
ZIP = os.path.join(DIST, BASE + "-windows.zip")
DEB = os.path.join(DIST, "quarn-velmoor_%s_amd64.deb" % VERSION)
TARBALL = os.path.join(DIST, BASE + "-linux-x86_64.tar.gz")
PDF = os.path.join(DIST, BASE + "-manual.pdf")
HTML = os.path.join(DIST, BASE + "-manual.html")
failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def run(*command, env=None, timeout=300, check=True):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            env=env, timeout=timeout)
    text = result.stdout.decode("utf-8", "replace")
    if check and result.returncode != 0:
        raise SystemExit("%s exited with %d:\n%s" % (" ".join(command), result.returncode, text))
    return result.returncode, text


def read(path):
    with open(path, "rb") as f:
        return f.read()


def build_file(*parts):
    return os.path.join(BUILDS, *parts)


# What each Windows binary is, where it goes (path inside the .zip and under drive C:)
# and which build it comes from. PE machine 0x8664 is x86-64, 0x14c is x86.
WINDOWS_FILES = [
    # path in the zip / under C:\                                          build file                                                 machine
    ("Program Files/VSTPlugins/QuarnVelmoor.dll",                          ("win64", "vst", "QuarnVelmoor.dll"),                      0x8664),
    ("Program Files (x86)/VSTPlugins/QuarnVelmoor.dll",                    ("win32", "vst", "QuarnVelmoor.dll"),                      0x14c),
    ("Program Files/Common Files/VST3/QuarnVelmoor.vst3/Contents/x86_64-win/QuarnVelmoor.vst3",
                                                                           ("win64", "vst3", "QuarnVelmoor.vst3", "Contents", "x86_64-win", "QuarnVelmoor.vst3"), 0x8664),
    ("Program Files/Common Files/VST3/QuarnVelmoor.vst3/Contents/x86-win/QuarnVelmoor.vst3",
                                                                           ("win32", "vst3", "QuarnVelmoor.vst3", "Contents", "x86-win", "QuarnVelmoor.vst3"), 0x14c),
    ("Program Files/Common Files/CLAP/QuarnVelmoor.clap",                  ("win64", "clap", "QuarnVelmoor.clap"),                    0x8664),
    ("Program Files (x86)/Common Files/CLAP/QuarnVelmoor.clap",            ("win32", "clap", "QuarnVelmoor.clap"),                    0x14c),
]
MANUAL_FILES = ["Manual/" + BASE + "-manual.pdf", "Manual/" + BASE + "-manual.html"]


def pe_machine(data):
    if data[:2] != b"MZ":
        return None
    offset = struct.unpack_from("<I", data, 0x3C)[0]
    if data[offset:offset + 4] != b"PE\0\0":
        return None
    return struct.unpack_from("<H", data, offset + 4)[0]


def check_files():
    names = [BASE + "-windows-setup.exe", BASE + "-windows.zip", "quarn-velmoor_%s_amd64.deb" % VERSION,
             BASE + "-linux-x86_64.tar.gz", BASE + "-manual.pdf", BASE + "-manual.html"]
    for name in names:
        path = os.path.join(DIST, name)
        if not os.path.isfile(path) or os.path.getsize(path) < 10000:
            fail("%s is missing or nearly empty" % name)
    listed = {}
    for line in read(os.path.join(DIST, "SHA256SUMS")).decode().splitlines():
        digest, name = line.split("  ", 1)
        listed[name] = digest
    if sorted(listed) != sorted(names):
        fail("SHA256SUMS lists %s, not the six packages" % sorted(listed))
    for name, digest in listed.items():
        path = os.path.join(DIST, name)
        if os.path.isfile(path) and hashlib.sha256(read(path)).hexdigest() != digest:
            fail("SHA256SUMS: wrong digest for %s" % name)


DEB_PATHS = [
    "./usr/lib/vst/QuarnVelmoor.so",
    "./usr/lib/vst3/QuarnVelmoor.vst3/Contents/x86_64-linux/QuarnVelmoor.so",
    "./usr/lib/lv2/QuarnVelmoor.lv2/manifest.ttl",
    "./usr/lib/lv2/QuarnVelmoor.lv2/QuarnVelmoor.ttl",
    "./usr/lib/lv2/QuarnVelmoor.lv2/presets.ttl",
    "./usr/lib/lv2/QuarnVelmoor.lv2/QuarnVelmoor.so",
    "./usr/lib/lv2/QuarnVelmoor.lv2/QuarnVelmoor_ui.so",
    "./usr/lib/clap/QuarnVelmoor.clap",
    "./usr/bin/velmoor-render",
    "./usr/share/man/man1/velmoor-render.1.gz",
    "./usr/share/doc/quarn-velmoor/copyright",
    "./usr/share/doc/quarn-velmoor/" + BASE + "-manual.pdf",
    "./usr/share/doc/quarn-velmoor/" + BASE + "-manual.html",
]


def check_deb():
    _, listing = run("dpkg-deb", "-c", DEB)
    entries = {}
    for line in listing.splitlines():
        fields = line.split(None, 5)
        entries[fields[5].split(" -> ")[0]] = (fields[0], fields[1])
    for path in DEB_PATHS:
        if path not in entries:
            fail("the .deb lacks %s" % path)
        elif entries[path][1] != "root/root":
            fail("%s belongs to %s, not root/root" % (path, entries[path][1]))
    if entries.get("./usr/bin/velmoor-render", ("",))[0][:4] != "-rwx":
        fail("velmoor-render is not executable in the .deb")
    _, fields = run("dpkg-deb", "-f", DEB, "Package", "Version", "Architecture", "Depends")
    if "Version: %s\n" % VERSION not in fields + "\n":
        fail("the .deb's version is not %s:\n%s" % (VERSION, fields))
    depends = re.search(r"^Depends: (.*)$", fields, re.M)
    for library in ("libc6", "libstdc++6", "libx11-6", "libcairo2", "libsndfile1"):
        if not depends or not re.search(r"\b%s\b" % re.escape(library), depends.group(1)):
            fail("Depends lacks %s: %s" % (library, depends.group(1) if depends else "(none)"))
    status, report = run("lintian", "--fail-on", "error", DEB, check=False)
    errors = [line for line in report.splitlines() if line.startswith("E:")]
    if status != 0 or errors:
        fail("lintian reports errors (exit %d):\n%s" % (status, report))
    # The packed plug-in is the build's, stripped: it still loads and names itself.
    unpacked = tempfile.mkdtemp(prefix="deb-", dir=WORK)
    run("dpkg-deb", "-x", DEB, unpacked)
    _, info = run(os.path.join(unpacked, "usr/bin/velmoor-render"), "--info")
    if "Quarn Velmoor" not in info:
        fail("the packed velmoor-render does not run:\n" + info)
    shutil.rmtree(unpacked)


def check_tarball():
    scratch = tempfile.mkdtemp(prefix="tar-", dir=WORK)
    run("tar", "-C", scratch, "-xzf", TARBALL)
    tree = os.path.join(scratch, BASE)
    home = os.path.join(scratch, "home")
    os.mkdir(home)
    env = dict(os.environ, HOME=home)
    installer = os.path.join(tree, "install.sh")
    # installed path under HOME            packed path
    expected = [
        (".vst/QuarnVelmoor.so",                                             build_file("linux", "vst", "QuarnVelmoor.so")),
        (".vst3/QuarnVelmoor.vst3/Contents/x86_64-linux/QuarnVelmoor.so",  build_file("linux", "vst3", "QuarnVelmoor.vst3", "Contents", "x86_64-linux", "QuarnVelmoor.so")),
        (".vst3/QuarnVelmoor.vst3/Contents/x86_64-win/QuarnVelmoor.vst3",  build_file("win64", "vst3", "QuarnVelmoor.vst3", "Contents", "x86_64-win", "QuarnVelmoor.vst3")),
        (".vst3/QuarnVelmoor.vst3/Contents/x86-win/QuarnVelmoor.vst3",     build_file("win32", "vst3", "QuarnVelmoor.vst3", "Contents", "x86-win", "QuarnVelmoor.vst3")),
        (".lv2/QuarnVelmoor.lv2/manifest.ttl",                               build_file("linux", "lv2", "QuarnVelmoor.lv2", "manifest.ttl")),
        (".lv2/QuarnVelmoor.lv2/QuarnVelmoor_ui.so",                         build_file("linux", "lv2", "QuarnVelmoor.lv2", "QuarnVelmoor_ui.so")),
        (".clap/QuarnVelmoor.clap",                                          build_file("linux", "clap", "QuarnVelmoor.clap")),
    ]
    for name in ("README.md", BASE + "-manual.pdf", "licenses/LiberationSans-OFL-1.1.txt"):
        if not os.path.isfile(os.path.join(tree, name)):
            fail("the archive lacks %s" % name)
    if not os.access(installer, os.X_OK):
        fail("install.sh is not executable in the archive")
    run("sh", installer, env=env)
    for installed, source in expected:
        path = os.path.join(home, installed)
        if not os.path.isfile(path) or read(path) != read(source):
            fail("install.sh did not put the built %s at ~/%s" % (os.path.basename(source), installed))
    # An older version in place: the next install replaces it, leaving no stale file.
    stale = os.path.join(home, ".lv2/QuarnVelmoor.lv2/old-presets.ttl")
    with open(stale, "w") as f:
        f.write("left over\n")
    with open(os.path.join(home, expected[0][0]), "wb") as f:
        f.write(b"an older build")
    run("sh", installer, env=env)
    if read(os.path.join(home, expected[0][0])) != read(expected[0][1]):
        fail("a second install did not replace the older VST2 module")
    if os.path.exists(stale):
        fail("a second install left an older bundle's file behind")
    # Other plug-ins in the same folders are not touched by the uninstall.
    neighbour = os.path.join(home, ".vst/Other.so")
    with open(neighbour, "w") as f:
        f.write("another plug-in\n")
    run("sh", installer, "--uninstall", env=env)
    for installed, _ in expected:
        if os.path.exists(os.path.join(home, installed)):
            fail("--uninstall left ~/%s" % installed)
    if not os.path.isfile(neighbour):
        fail("--uninstall removed another plug-in")
    status, text = run("sh", installer, "--bogus", env=env, check=False)
    if status != 2 or "unknown option" not in text:
        fail("an unknown option gives exit %d: %s" % (status, text))
    shutil.rmtree(scratch)


def check_zip():
    with zipfile.ZipFile(ZIP) as archive:
        names = set(archive.namelist())
        for path, build, machine in WINDOWS_FILES:
            if path not in names:
                fail("the .zip lacks %s" % path)
                continue
            data = archive.read(path)
            if data != read(build_file(*build)):
                fail("%s in the .zip is not the %s build's file" % (path, build[0]))
            if pe_machine(data) != machine:
                fail("%s is for machine %s, not %#x" % (path, pe_machine(data), machine))
        for path in MANUAL_FILES + ["README.txt", "Licenses/LiberationSans-OFL-1.1.txt"]:
            if path not in names:
                fail("the .zip lacks %s" % path)
        readme = archive.read("README.txt").decode("ascii")
        if VERSION not in readme or "@" in readme:
            fail("README.txt has no version or a placeholder left:\n" + readme)
        if readme.count("\r\n") != readme.count("\n"):
            fail("README.txt does not have Windows line endings throughout")
        if "CLAP" not in readme:
            fail("README.txt does not name the CLAP plug-in the .zip holds")


VERSION_STRINGS = {"CompanyName": "Quarnsound", "ProductName": "Quarn Velmoor",
                   "FileVersion": VERSION, "ProductVersion": VERSION}


def version_strings(data):
    import pefile
    image = pefile.PE(data=data)
    strings = {}
    for info in getattr(image, "FileInfo", []) or []:
        for entry in info:
            if getattr(entry, "Key", b"") == b"StringFileInfo":
                for table in entry.StringTable:
                    strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    fixed = image.VS_FIXEDFILEINFO[0] if hasattr(image, "VS_FIXEDFILEINFO") else None
    return strings, fixed


def check_versions():
    numbers = [int(n) for n in VERSION.split(".")] + [0, 0, 0]
    binaries = []
    with zipfile.ZipFile(ZIP) as archive:
        for path, build, _ in WINDOWS_FILES:
            # A stand-in CLAP of the fixture carries the VST2 module's resource; a real one its own.
            binaries.append((path, archive.read(path)))
    binaries.append((os.path.basename(SETUP), read(SETUP)))
    for name, data in binaries:
        strings, fixed = version_strings(data)
        for key, value in VERSION_STRINGS.items():
            if strings.get(key) != value:
                fail("%s: %s is %r, not %r" % (name, key, strings.get(key), value))
        for key in ("FileDescription", "LegalCopyright"):
            if "Quarn" not in strings.get(key, ""):
                fail("%s: %s is %r" % (name, key, strings.get(key)))
        if fixed is None:
            fail("%s has no fixed version record" % name)
        elif (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF, fixed.FileVersionLS >> 16) != tuple(numbers[:3]):
            fail("%s: the numeric file version is not %s" % (name, VERSION))
    # Each kind says what it is, and for which architecture.
    descriptions = {path: version_strings(data)[0].get("FileDescription", "") for path, data in binaries}
    for path, build, machine in WINDOWS_FILES:
        bits = "64-bit" if machine == 0x8664 else "32-bit"
        if bits not in descriptions[path]:
            fail("%s: FileDescription %r does not say %s" % (path, descriptions[path], bits))
        if "vst" in build and "VST 2.4" not in descriptions[path]:
            fail("%s: FileDescription %r does not say VST 2.4" % (path, descriptions[path]))
        if "vst3" in build and "VST3" not in descriptions[path]:
            fail("%s: FileDescription %r does not say VST3" % (path, descriptions[path]))


def check_manual():
    _, info = run("pdfinfo", PDF)
    pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    if pages < 8:
        fail("the manual has only %d pages" % pages)
    _, images = run("pdfimages", "-list", PDF)
    sizes = [tuple(int(v) for v in line.split()[3:5]) for line in images.splitlines()[2:]]
    # The whole panel at 200 %, the gain-reduction plots, and close-ups of the panel.
    if sizes.count((800, 618)) < 1:
        fail("the manual has no picture of the whole panel at 200 %%: %s" % sizes)
    if sizes.count((1200, 600)) < 6:
        fail("the manual has %d gain-reduction plots, not 6 or more" % sizes.count((1200, 600)))
    if len([s for s in sizes if s[0] <= 800 and s[1] < 618]) < 3:
        fail("the manual has fewer than three close-ups: %s" % sizes)
    _, text = run("pdftotext", "-layout", PDF, "-")
    flat = " ".join(text.split())
    for words in ("Process", "Clear", "Valve", "Ratio", "Time", "Compression", "Output", "Store A/B",
                  "Panel size", "velmoor-render", "/usr/lib/lv2", "VSTPlugins", "QNVM01", VERSION):
        if words not in flat:
            fail("the manual does not mention %r" % words)
    # The factory programs table is the renderer's own list.
    _, listing = run(build_file("linux", "tools", "velmoor-render"), "--list-presets")
    for name in re.findall(r'"([^"]*)"', listing):
        if name not in flat:
            fail("the manual's program table lacks %r" % name)
    if "@" + "FACTORY_PROGRAMS@" in flat or "@" + "VERSION@" in flat:
        fail("the manual has a placeholder left")
    html = read(HTML).decode("utf-8")
    pictures = len(re.findall(r'<img[^>]+src="data:image/png;base64,', html))
    if pictures < 12:
        fail("the HTML manual embeds %d pictures, not 12 or more" % pictures)


def wine_env(prefix):
    return dict(os.environ, WINEPREFIX=prefix, WINEARCH="win64", WINEDEBUG="-all",
                WINEDLLOVERRIDES="mscoree,mshtml=")


def check_installer():
    prefix = os.path.join(WORK, "wineprefix-installer")
    shutil.rmtree(prefix, ignore_errors=True)
    env = wine_env(prefix)
    drive = os.path.join(prefix, "drive_c")
    try:
        run("timeout", "180", "wineboot", "-i", env=env)
        run("timeout", "60", "wineserver", "-w", env=env)
        # A memory of the user's, which no install or uninstall may touch.
        run("timeout", "60", "wine", "reg", "add", r"HKLM\SOFTWARE\Quarnsound\QNVM01\MemoA", "/v", "name",
            "/d", "mine", "/f", "/reg:64", env=env)
        run("timeout", "180", "wine", SETUP, "/S", env=env)
        run("timeout", "60", "wineserver", "-w", env=env)
        installed = [(os.path.join(drive, path), build_file(*build)) for path, build, _ in WINDOWS_FILES]
        home = os.path.join(drive, "Program Files", "Quarnsound", "Quarn Velmoor")
        for path, source in installed:
            if not os.path.isfile(path) or read(path) != read(source):
                fail("the installer did not put the built file at %s" % os.path.relpath(path, drive))
        for name in (BASE + "-manual.pdf", BASE + "-manual.html", "uninstall.exe"):
            if not os.path.isfile(os.path.join(home, name)):
                fail("the installer did not put %s into %s" % (name, os.path.relpath(home, drive)))
        key = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\QuarnVelmoor"
        status, entry = run("timeout", "60", "wine", "reg", "query", key, "/reg:64", env=env, check=False)
        for value in ("DisplayName", "DisplayVersion", "UninstallString", "Publisher"):
            if status != 0 or value not in entry:
                fail("Add/Remove Programs lacks %s:\n%s" % (value, entry))
        if VERSION not in entry:
            fail("Add/Remove Programs does not show version %s:\n%s" % (VERSION, entry))
        # Upgrading over an older installation replaces its files.
        with open(installed[0][0], "wb") as f:
            f.write(b"an older version")
        stale = os.path.join(drive, "Program Files/Common Files/VST3/QuarnVelmoor.vst3/Contents/x86_64-win/old.vst3")
        with open(stale, "wb") as f:
            f.write(b"an older bundle's file")
        run("timeout", "180", "wine", SETUP, "/S", env=env)
        run("timeout", "60", "wineserver", "-w", env=env)
        if read(installed[0][0]) != read(installed[0][1]):
            fail("installing again did not replace the older 64-bit VST2 DLL")
        if os.path.exists(stale):
            fail("installing again left an older VST3 bundle's file")
        # The uninstaller (as Add/Remove Programs starts it, silently) removes everything.
        run("timeout", "180", "wine", os.path.join(home, "uninstall.exe"), "/S", env=env)
        run("timeout", "60", "wineserver", "-w", env=env)
        for path, _ in installed:
            if os.path.exists(path):
                fail("the uninstaller left %s" % os.path.relpath(path, drive))
        for folder in (home, os.path.join(drive, "Program Files/Common Files/VST3/QuarnVelmoor.vst3")):
            if os.path.exists(folder):
                fail("the uninstaller left the folder %s" % os.path.relpath(folder, drive))
        status, _ = run("timeout", "60", "wine", "reg", "query", key, "/reg:64", env=env, check=False)
        if status == 0:
            fail("the uninstaller left the Add/Remove Programs entry")
        status, memo = run("timeout", "60", "wine", "reg", "query", r"HKLM\SOFTWARE\Quarnsound\QNVM01\MemoA",
                           "/reg:64", env=env, check=False)
        if status != 0 or "mine" not in memo:
            fail("the uninstaller removed the user's A/B memory:\n" + memo)
    finally:
        subprocess.run(["wineserver", "-k"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(prefix, ignore_errors=True)


CHECKS = {"files": check_files, "deb": check_deb, "tarball": check_tarball, "zip": check_zip,
          "versions": check_versions, "manual": check_manual, "installer": check_installer}
CHECKS[CHECK]()
if failures:
    print("%d problem(s) in the %s check" % (len(failures), CHECK))
    sys.exit(1)
print("%s: all as expected" % CHECK)
