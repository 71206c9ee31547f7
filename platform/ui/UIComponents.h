// UIComponents.h -- registers the UI components under their scene-file names.
#pragma once

namespace engine {

class ComponentRegistry;

// Canvas, UIRect, UIGroup, UIImage, UIText, UIButton, UIToggle, UISlider, UIDropdown,
// UIInputField, UIScrollList, UIJoystick, UIVerticalLayout, UISafeArea.
void registerUIComponents(ComponentRegistry& registry);

}  // namespace engine
