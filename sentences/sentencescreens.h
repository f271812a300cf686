#pragma once

/// Registers the sentence reading and listen-and-repeat screens with the screen registry.
/// Call once on the UI thread before the main window opens a screen.
void registerSentenceScreens();
