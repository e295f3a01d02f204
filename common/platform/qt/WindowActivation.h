#pragma once

struct ActivationRequest;
class QWidget;

// Gives the shown top-level `window` the focus for a start of the program that asked for it,
// presenting that start's launch tokens as the window's own: on Wayland the compositor
// activates a window only with the token of a launch the user made; under X the window
// manager takes the launch's time for the user's action (so that its focus-stealing
// prevention lets the window come forward) and the launch's feedback (busy cursor) ends.
// Without tokens, the plain activation of the platform.
void ActivateForLaunch(QWidget* window, const ActivationRequest& request);
