#!/usr/bin/env bash
# lumora-host register, list and unregister against a registry of their own.
set -euo pipefail
host="$1"
export LUMORA_REGISTRY="$(mktemp -d)/registry.hive"
trap 'rm -rf "$(dirname "$LUMORA_REGISTRY")"' EXIT

"$host" register | grep -q ": 0x00000000"
list="$("$host" list)"
[ "$(echo "$list" | grep -cE '^[0-9]+ ')" -eq 71 ] || { echo "list does not show 71 classes"; exit 1; }
echo "$list" | grep -E '^11 +JPEG Decoder QXKO +\{8FE36E61-15BE-450E-BB00-549002F26773\} filter 0x200000' >/dev/null \
  || { echo "entry 11 is wrong"; echo "$list"; exit 1; }
echo "$list" | grep -E '^13 +JPEG HTTP Receiver QXKO .* filter 0x600000' >/dev/null \
  || { echo "entry 13 is wrong"; exit 1; }
echo "$list" | grep -E '^12 +JPEG Decoder Property Page .* page +- ' >/dev/null || { echo "entry 12 is wrong"; exit 1; }
# The decoder's page through the headless frame: a typed field and a click show in the dump.
pages="$("$host" pages 11 --type 1008=/tmp/decoder.log --click 1005)"
echo "$pages" | grep -q '^page "JPEG Decoder"' || { echo "no decoder page"; echo "$pages"; exit 1; }
echo "$pages" | grep -q '^1008 edit "/tmp/decoder.log"' || { echo "typed text missing"; echo "$pages"; exit 1; }
echo "$pages" | grep -qE '^1005 check box .* checked=1' || { echo "click missing"; echo "$pages"; exit 1; }
# The RTP receiver's four pages: a click on the RTP page's multicast switch shows the unicast
# addresses the filter chose.
pages="$("$host" pages 24 --click 1002)"
for title in HTTP RTP RTCP Log; do
  echo "$pages" | grep -q "^page \"$title\"" || { echo "no $title page"; echo "$pages"; exit 1; }
done
echo "$pages" | grep -q '^1012 edit "0.0.0.0"' || { echo "unicast address missing"; echo "$pages"; exit 1; }
"$host" unregister | grep -q ": 0x00000000"
# Nothing of the module is left: every class key is gone.
if grep -qi "8FE36E61-15BE-450E-BB00-549002F26773" "$LUMORA_REGISTRY"; then echo "keys left behind"; exit 1; fi
echo "host commands ok"
