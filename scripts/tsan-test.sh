#!/usr/bin/env bash
# Builds the threading tests under ThreadSanitizer and runs them through ctest. Any data race,
# lock-order inversion or leaked thread fails the run: TSan makes the test process exit with
# TSAN_EXITCODE even when every GoogleTest assertion passed.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(kernel_tests win32_tests winsock_tests com_tests dshow_tests graph_tests dialog_tests
         mfc_tests inet_tests gdi_tests common_tests module_tests jpeg_decoder_tests jpeg_adapter_tests
         jpeg_live_tests jpeg_pages_tests devicesim_qmx_tests rtsp_tests
         qmx_core_tests qmx_decoder_tests)
jobs="$(nproc)"

bash scripts/install-deps.sh
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j"$jobs" --target "${targets[@]}"

export TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1 exitcode=66 suppressions=$PWD/tests/tsan.supp"
# Each test carries its executable's name as a label: run only those built here.
labels="$(IFS='|'; echo "${targets[*]}")"
ctest --preset tsan -j"$jobs" -L "^(${labels})$"
