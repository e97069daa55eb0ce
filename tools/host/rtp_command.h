// `lumora-host rtp`: the RTP graph against the simulated recorder or camera (--simulate) or a
// real device given by its address and account.
#pragma once

int RunRtp(int argc, char** argv);
