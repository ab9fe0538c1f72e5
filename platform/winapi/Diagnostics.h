// What tests may ask of the platform layer and no program code calls: how many of its objects
// are alive (to see that every path gives back what it took), and which display to present.
#pragma once

#include <cstdint>

int32_t LiveGlobalBlocks();
int32_t LiveGdiObjects();      // palettes and bitmaps
int32_t OpenDeviceContexts();  // taken with GetDC and not released
int32_t LoadedModules();       // loaded with LoadLibraryA and not freed

// Today's displays have no palette (SIZEPALETTE 0). With true, every device context reports a
// 256-entry palette whose first and last ten entries are the fixed system colours.
void SetPaletteDisplay(bool on);
