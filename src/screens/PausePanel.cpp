/*
 * Keeps the screen hidden until a pause, then follows each change.
 */
#include "screens/PausePanel.h"

void PausePanel::Awake() { engine::setShown(screen, false); }

void PausePanel::OnApplicationPause(bool paused) { engine::setShown(screen, paused); }
