# shellcheck shell=bash
# What the asset-build benchmarks share, sourced by them: the release build
# installed into a scratch prefix, and a generated asset project.

# Builds the release preset of the tree at $1 and installs it into $2; fails
# without vetrasc-check, which the helper's rules run.
install_release() {
  (cd "$1" && cmake --workflow --preset release >/dev/null)
  cmake --install "$1/build/release" --prefix "$2" >/dev/null
  [[ -x $2/bin/vetrasc-check ]] || {
    echo "vetrasc-check was not built (Debian: nlohmann-json3-dev); the helper would run vetrasc" >&2
    return 1
  }
}

# Writes into the folder $1 an asset project of $2 generated scripts, in
# folders of 100, that compiles them all through vetrasc_add_scripts. Each
# script's constants are its own, so that no two compiled files are alike.
write_asset_project() {
  local dir=$1 count=$2 i folder
  mkdir -p "$dir"
  for ((i = 0; i < count; ++i)); do
    folder="$dir/textures/group$((i / 100))"
    ((i % 100)) || mkdir -p "$folder"
    printf '%s\n' "# Generated script $i." "UserParams ScrollU, ScrollV, Sway;" "Input UV;" \
      "Output TexCoord2;" "BeginScript" "Mat30 = Time * ScrollU + Sin(Time * 0.$i) * Sway;" \
      "Mat31 = Time * ScrollV * $((i % 7 + 1));" "EndScript" >"$folder/script$i.txt"
  done
  cat >"$dir/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(assets NONE)
find_package(Vetrasc 1 CONFIG REQUIRED)
file(GLOB_RECURSE scripts RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} textures/*.txt)
vetrasc_add_scripts(textures ALL SCRIPTS ${scripts})
CMAKE
}
