#pragma once

/// Registers the word study screens with the main window's screen table. Call once before
/// the main window is created; UI thread.
void registerWordScreens();
