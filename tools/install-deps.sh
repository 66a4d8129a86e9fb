#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, when they are missing.
# Usage: tools/install-deps.sh [--tests]
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config     # the build
  libsdl2-dev                          # window, events, clipboard, message boxes, timer
  libsdl2-image-dev                    # reading PCX/BMP pictures (the editor skin)
  libepoxy-dev libglm-dev              # the scene layer: OpenGL 3.3 core entry points, vector and matrix math
  libgl1-mesa-dri libegl-mesa0         # Mesa's drivers: llvmpipe draws when there is no GPU (and headless)
  libfreetype-dev fonts-liberation     # the data generator renders the bitmap fonts from Liberation Sans
  libsdl2-ttf-dev libfontconfig-dev    # text printed by brains: TrueType fonts found by family name ("Arial")
  nlohmann-json3-dev                   # the automation dump
  libxbyak-dev                         # x86-64 machine code for brains
  libopenal-dev                        # element sounds: 3D sources, listener, Doppler, pitch (OpenAL Soft)
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev  # FFmpeg: a game's cut-scene videos and their sound
  libsdl2-ttf-dev zlib1g-dev           # the launcher's texts; the CRC-32 of a game's levels
  libenet-dev                          # network sessions: UDP with reliable, sequenced channels (ENet)
  libassimp-dev                        # reading .x models (only its X importer is used, in a child process)
)
if [[ "${1:-}" == "--tests" ]]; then
  packages+=(
    libgtest-dev libgmock-dev          # unit and end-to-end tests
    libbenchmark-dev                   # benchmarks
    libluajit-5.1-dev                  # the brain run benchmark compares brains with the same logic in LuaJIT
    clang libclang-rt-14-dev           # libFuzzer targets and their sanitizer runtime
    dpkg-dev file                      # the package test: CPack finds the package's library dependencies with dpkg-shlibdeps
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
