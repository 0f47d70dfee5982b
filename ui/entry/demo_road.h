// The demo build's engine road without windows (its "/road" switch).
#pragma once

// Answers the process exit code.
int RunDemoRoad();
