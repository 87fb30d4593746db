// The size of the window that the dialog manager makes from a dialog
// template, known before the window is made.
#pragma once

#include <windows.h>

// The outer size (frame included) of a top-level window made from dialog
// template `templateId` of `module` (a DIALOG or DIALOGEX template): the
// template's size in dialog units turned into pixels through the template's
// font, as the dialog manager turns it, with the frame that the template's
// styles give. False when the module has no such template.
bool DialogTemplateWindowSize(HINSTANCE module, UINT templateId, SIZE& size);
