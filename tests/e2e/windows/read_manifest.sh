#!/usr/bin/env bash
# Reads the manifest embedded in a Windows program and checks what it asks of the system: the
# common controls of version 6, Windows 7 to 11, no elevation (asInvoker), long paths, and
# awareness of each screen's DPI (per monitor, version 2; the window scales itself), with the older
# systems' forms after it.
#   read_manifest.sh PROGRAM.exe
set -euo pipefail
exe=${1:?usage: read_manifest.sh PROGRAM.exe}
command -v wrestool >/dev/null || { echo "wrestool is missing (scripts/deps.sh installs icoutils)" >&2; exit 1; }
manifest=$(wrestool -x --raw --type=24 --name=1 "$exe")
[ -n "$manifest" ] || { echo "$exe has no manifest (resource 24, 1)" >&2; exit 1; }
MANIFEST=$manifest /usr/bin/python3 - "$exe" <<'PY'
import os
import sys
import xml.etree.ElementTree as ET
root = ET.fromstring(os.environ["MANIFEST"])
ns = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
      "c": "urn:schemas-microsoft-com:compatibility.v1", "ws16": "http://schemas.microsoft.com/SMI/2016/WindowsSettings",
      "ws05": "http://schemas.microsoft.com/SMI/2005/WindowsSettings"}
problems = []
controls = [a for a in root.iterfind(".//v1:dependency/v1:dependentAssembly/v1:assemblyIdentity", ns)
            if a.get("name") == "Microsoft.Windows.Common-Controls"]
if not controls or controls[0].get("version") != "6.0.0.0" or controls[0].get("publicKeyToken") != "6595b64144ccf1df":
    problems.append("no dependency on the common controls 6.0.0.0")
levels = [e.get("level") for e in root.iter() if e.tag.endswith("}requestedExecutionLevel")]
if levels != ["asInvoker"]:
    problems.append(f"the execution level is {levels}, not asInvoker")
wanted = {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "7", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "8",
          "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "8.1", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "10 and 11"}
found = {e.get("Id").lower() for e in root.iterfind(".//c:application/c:supportedOS", ns)}
for guid, name in wanted.items():
    if guid not in found:
        problems.append(f"Windows {name} is not among the supported systems")
long_paths = [e.text for e in root.iterfind(".//ws16:longPathAware", ns)]
if long_paths != ["true"]:
    problems.append(f"longPathAware is {long_paths}, not true")
# Windows 10 reads dpiAwareness and takes the first form it knows; older systems read dpiAware.
awareness = [[f.strip().lower() for f in (e.text or "").split(",")] for e in root.iterfind(".//v3:windowsSettings/ws16:dpiAwareness", ns)]
if len(awareness) != 1 or awareness[0][:1] != ["permonitorv2"]:
    problems.append(f"dpiAwareness is {awareness}, not PerMonitorV2 first")
aware = [(e.text or "").strip().lower() for e in root.iterfind(".//v3:windowsSettings/ws05:dpiAware", ns)]
if aware not in (["true"], ["true/pm"], ["per monitor"]):
    problems.append(f"dpiAware is {aware}, not an awareness older systems know")
if problems:
    sys.exit(f"{sys.argv[1]}: " + "; ".join(problems))
print(f"manifest of {sys.argv[1].rsplit('/', 1)[-1]}: common controls 6, Windows 7 to 11, asInvoker, long paths, "
      "per-monitor DPI (v2)")
PY
