#pragma once
// Files built into the program (its icon), registered once at start.
void InitResources();
