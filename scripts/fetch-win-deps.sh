#!/usr/bin/env bash
# Fetches the sources of Dear ImGui 1.86 and GLFW 3.3.8 for the Windows build:
# Debian's own source packages (imgui, glfw3), the versions Debian 12 ships,
# downloaded with apt-get into DEPS_DIR and unpacked there. Nothing here
# changes the machine's apt configuration: the deb-src entry, the package
# lists and apt's caches all live under DEPS_DIR.
#
#   scripts/fetch-win-deps.sh DEPS_DIR
#
# Leaves DEPS_DIR/imgui-1.86 and DEPS_DIR/glfw-3.3.8. Does nothing when both
# are already unpacked.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 DEPS_DIR" >&2
  exit 2
fi
mkdir -p "$1"
deps=$(cd "$1" && pwd)

imgui_dir=$deps/imgui-1.86
glfw_dir=$deps/glfw-3.3.8
imgui_tar=imgui_1.86+ds.orig.tar.xz
glfw_tar=glfw3_3.3.8.orig.tar.gz

if [ -f "$imgui_dir/imgui.cpp" ] && [ -f "$imgui_dir/backends/imgui_impl_opengl3.cpp" ] &&
  [ -f "$glfw_dir/CMakeLists.txt" ]; then
  exit 0
fi

apt_dir=$deps/apt
download_dir=$deps/download
mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$download_dir"

# One deb-src entry for bookworm's main component, with the URIs and the key
# of the machine's own Debian entry.
system_sources=/etc/apt/sources.list.d/debian.sources
entry=$apt_dir/sources/debian-src.sources
if [ -f "$system_sources" ]; then
  # deb822: take the first stanza of type deb that carries the suite bookworm;
  # keep its fields (URIs, Signed-By, continuation lines included) and replace
  # type, suites and components.
  awk '
    function flush() {
      if (keep && !done) { printf "%s", text; done = 1 }
      text = "Types: deb-src\nSuites: bookworm\nComponents: main\n"
      keep = 0; field = ""; types_ok = 0; suite_ok = 0; disabled = 0
    }
    BEGIN { flush() }
    /^[ \t]*$/ { flush(); next }
    /^#/ { next }
    /^[ \t]/ {
      if (field == "suites" && (" " $0 " ") ~ /[ \t]bookworm[ \t]/) suite_ok = 1
      else if (field != "types" && field != "suites" && field != "components") text = text $0 "\n"
      keep = types_ok && suite_ok && !disabled
      next
    }
    {
      field = tolower(substr($0, 1, index($0, ":") - 1))
      value = " " substr($0, index($0, ":") + 1) " "
      if (field == "types") { if (value ~ /[ \t]deb[ \t]/) types_ok = 1; else types_ok = 0 }
      else if (field == "suites") { if (value ~ /[ \t]bookworm[ \t]/) suite_ok = 1; else suite_ok = 0 }
      else if (field == "enabled") { if (value ~ /[Nn][Oo]/) disabled = 1 }
      else if (field == "components") { }
      else text = text $0 "\n"
      keep = types_ok && suite_ok && !disabled
    }
    END { flush() }
  ' "$system_sources" >"$entry"
elif [ -f /etc/apt/sources.list ]; then
  # One-line format: "deb [signed-by=KEY] URI bookworm main ...".
  awk '
    $1 == "deb" && !done {
      key = ""; i = 2
      if ($2 ~ /^\[/) {
        while (i <= NF) {
          opt = $i; gsub(/[\[\]]/, "", opt)
          if (opt ~ /^signed-by=/) key = substr(opt, 11)
          if ($i ~ /\]$/) { i++; break }
          i++
        }
      }
      if ($(i + 1) == "bookworm") {
        print "Types: deb-src"; print "URIs: " $i; print "Suites: bookworm"; print "Components: main"
        if (key != "") print "Signed-By: " key
        done = 1
      }
    }
  ' /etc/apt/sources.list >"$entry"
fi
if ! grep -q '^URIs:' "$entry" 2>/dev/null; then
  echo "fetch-win-deps: no Debian bookworm entry found in the apt sources of this machine" >&2
  exit 1
fi

apt_options=(
  -o Dir::Etc::SourceList=/dev/null
  -o Dir::Etc::SourceParts="$apt_dir/sources"
  -o Dir::State::Lists="$apt_dir/lists"
  -o Dir::Cache="$apt_dir/cache"
)
# As root apt hands downloads to its sandbox user, who cannot write into a
# build folder; download as the calling user instead.
[ "$(id -u)" -ne 0 ] || apt_options+=(-o APT::Sandbox::User=root)

echo "Fetching the imgui and glfw3 source packages"
apt-get -qq "${apt_options[@]}" update
(cd "$download_dir" && apt-get -qq "${apt_options[@]}" source --download-only imgui glfw3 >/dev/null)

for tarball in "$imgui_tar" "$glfw_tar"; do
  if [ ! -f "$download_dir/$tarball" ]; then
    echo "fetch-win-deps: $tarball is not part of the downloaded source packages:" >&2
    ls "$download_dir" >&2
    exit 1
  fi
done

rm -rf "$imgui_dir" "$glfw_dir"
tar -xJf "$download_dir/$imgui_tar" -C "$deps"
tar -xzf "$download_dir/$glfw_tar" -C "$deps"
for f in "$imgui_dir/imgui.cpp" "$imgui_dir/backends/imgui_impl_glfw.cpp" \
  "$imgui_dir/backends/imgui_impl_opengl3.cpp" "$glfw_dir/CMakeLists.txt"; do
  if [ ! -f "$f" ]; then
    echo "fetch-win-deps: $f missing after unpacking" >&2
    exit 1
  fi
done
