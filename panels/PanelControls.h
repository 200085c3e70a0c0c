#pragma once
// The panels' classes as the skin names them. Start-up registers them with the control factory
// (the device classes follow them, from the shell); the main window's builder callback asks
// CreatePanelControl for the skin tags of the program's small controls.
#include "platform/dui/DuiString.h"

class CControlUI;

// Every panel class under its class name ("CCircleProgressUI", ...), in start-up's order.
void RegisterPanelControls();
// A new control for "CircleProgress", "HandImgButton", "AudioRecord", "HandImgSelectButton",
// "RedioMacroButton" or "ComboEditContainerElement" (compared without regard to case); null for
// any other tag.
CControlUI* CreatePanelControl(LPCTSTR tag);
