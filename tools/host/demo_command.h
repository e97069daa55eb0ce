// `lumora-host demo`: starts the simulated camera on loopback and runs the live JPEG graph
// against it, writing the decoded frames as PNG files into a folder.
#pragma once

int RunDemo(int argc, char** argv);
