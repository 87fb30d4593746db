// The layout that the dialog manager makes from a dialog template, known
// without a window: the window's size, the font and every control's place,
// at any display scale.
#pragma once

#include <windows.h>

#include <vector>

// A template laid out at one display scale.
struct DialogTemplateLayout {
    SIZE window{};             // the outer size, the frame that the styles give included
    SIZE client{};             // the client area
    std::vector<RECT> items{}; // each control's rectangle in the client area, in template order
};

// Template `templateId` of `module` (a DIALOG or DIALOGEX template) laid out
// at `dpi` dots per inch: the template's dialog units turned into pixels
// through the template's font made at that scale, as the dialog manager
// turns them. False when the module has no such template.
bool LayOutDialogTemplate(HINSTANCE module, UINT templateId, UINT dpi,
                          DialogTemplateLayout& layout);

// The template's font made at `dpi`, as the dialog manager makes it (the
// caller deletes it); nullptr for a template without a font of its own.
HFONT CreateDialogTemplateFont(HINSTANCE module, UINT templateId, UINT dpi);

// The outer size of a top-level window made from the template at the
// screen's own scale. False when the module has no such template.
bool DialogTemplateWindowSize(HINSTANCE module, UINT templateId, SIZE& size);
