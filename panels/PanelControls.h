#pragma once
// The panels' and small controls' classes, registered with the control factory under their
// class names, so that skin files can create them without a builder callback.

void RegisterPanelControls();
