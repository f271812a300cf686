#pragma once

/// Registers the audio export and the read-aloud and translate screens with the main
/// window's screen table. Call once before the main window is created; UI thread.
void registerExportScreens();
