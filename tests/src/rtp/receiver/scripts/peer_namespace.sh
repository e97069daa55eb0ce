#!/bin/sh
# Runs COMMAND in a network namespace of its own, joined to the caller's by a veth pair:
# 10.77.0.1 and fd77::1 here (rxa), 10.77.0.2 and fd77::2 there (rxb), with routes for the
# groups 239.77.0.0/16 and ff15::77:0/112 through the pair on both sides. The caller must be
# able to make network namespaces (root inside a user namespace will do).
#   peer_namespace.sh COMMAND...
set -eu
ip link add rxa type veth peer name rxb
pidfile=$(mktemp)
unshare -n sh -c '
  echo $$ > "$1"; shift
  while ! ip link show rxb >/dev/null 2>&1; do sleep 0.02; done
  ip link set lo up
  ip addr add 10.77.0.2/24 dev rxb
  ip -6 addr add fd77::2/64 dev rxb nodad
  ip link set rxb up
  ip route add 239.77.0.0/16 dev rxb
  ip -6 route add ff15::77:0/112 dev rxb table local 2>/dev/null || true
  exec "$@"' peer "$pidfile" "$@" &
child=$!
while [ ! -s "$pidfile" ]; do sleep 0.02; done
ip link set rxb netns "$(cat "$pidfile")"
rm -f "$pidfile"
ip addr add 10.77.0.1/24 dev rxa
ip -6 addr add fd77::1/64 dev rxa nodad
ip link set rxa up
ip route add 239.77.0.0/16 dev rxa
ip -6 route add ff15::77:0/112 dev rxa table local 2>/dev/null || true
wait "$child"
