#pragma once

/// Registers the two word games with the main window's screen table. Call once before the
/// main window is created; UI thread.
void registerGameScreens();
