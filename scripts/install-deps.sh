#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Idempotent: prints nothing and changes nothing when everything is present.
set -euo pipefail

packages=(
  cmake ninja-build pkg-config g++ git
  libjpeg62-turbo-dev libturbojpeg0-dev libjpeg-turbo-progs
  libcurl4-openssl-dev libssl-dev openssl
  libswscale-dev libavutil-dev
  libfreetype-dev fonts-dejavu-core fonts-liberation
  libgtest-dev libgmock-dev libbenchmark-dev
  libcpp-httplib-dev
  clang libclang-rt-14-dev
  ffmpeg curl tinyproxy iproute2 python3 tzdata
  gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly
  gstreamer1.0-rtsp python3-gi gir1.2-gst-rtsp-server-1.0
  gir1.2-gst-plugins-base-1.0 tshark gstreamer1.0-libav libspandsp-dev
  libgstreamer-plugins-base1.0-dev libgstrtspserver-1.0-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq >/dev/null
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
