// Camera, world set-up, mission panel and focus. (A minimal stand-in until the presentation
// lands.)
#pragma once

// Shows or hides the system cursor after the quit question or the pause changed.
void UpdateCursorMode();
