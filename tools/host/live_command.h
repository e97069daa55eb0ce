// `lumora-host live`: the live JPEG graph against a real recorder or camera, given its URLs,
// user name and password.
#pragma once

int RunLive(int argc, char** argv);
