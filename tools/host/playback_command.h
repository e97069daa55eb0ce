// `lumora-host playback`: recorder playback through the JPEG HTTP receiver - play at a time,
// pause, step, speed, stop - against a real recorder or the simulated one, printing every
// picture's recording time, every command's result and the receiver's notices.
#pragma once

int RunPlayback(int argc, char** argv);
