#!/usr/bin/env bash
# Seeds of qmx_receiver_replies_fuzz: the QMX recorders' text replies as they come, the login
# page with its key (and, on some models, the session), the credential reply, information
# lines ended by CR LF, LF or CR, the play status and the model.
set -euo pipefail
printf '<html>\n<head>\n<script language="javascript">\n\t\t\tvar strKey = "5c3e91ab";\n</script>\n</head>\n</html>\n' > "$1/login_page"
printf '<html>\n<script>\n\t\t\tvar strSession = "UID=00123";\n\t\t\tvar strKey = "9e3779b9";\n</script>\n</html>\n' > "$1/login_page_session"
printf 'UID=123\r\n' > "$1/credential_reply"
printf 'ERROR=LOGIN\r\n' > "$1/credential_refused"
printf 'MODEL=QX-R9016\r\nVERSION=2.10\r\nCHANNELS=16\r\nNAME=front door\r\n' > "$1/information_crlf"
printf 'MODEL=QX-R9016\nVERSION=2.10\nA=1\nA=2\n' > "$1/information_lf"
printf 'MODEL=QX-R4004\rVERSION=1.0\r' > "$1/information_cr"
printf 'PLAY_MODE=1\r\nPLAY_SPEED=4\r\n' > "$1/play_status"
printf 'PLAY_MODE=5\n' > "$1/play_status_without_speed"
