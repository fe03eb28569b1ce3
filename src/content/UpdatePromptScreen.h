#pragma once

namespace engine {
class GameObject;
}
namespace zentro::sdk {
class UpdateGameController;
}

// The update prompt: a card with a title, a text, an update button and a close button over a dim
// backdrop, on a root of its own under the canvas (the prompt shows and hides that root too).
// Built hidden.
class UpdatePromptScreen {
public:
    static zentro::sdk::UpdateGameController& build(engine::GameObject& canvas);
};
