#pragma once

/// Registers the user word and sentence libraries with the main window's screen table.
/// Call once before the main window is created; UI thread.
void registerLibraryScreens();
