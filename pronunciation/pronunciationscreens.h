#pragma once

/// Registers the pronunciation and grammar screens with the main window's screen table.
/// Call once before the main window is created; UI thread.
void registerPronunciationScreens();
