#pragma once
// The game's pictures as built into the program: one for each hidden holder of the main window,
// the custom field dialog's background and the windows' icon.

#include <QIcon>
#include <QImage>

#include <string_view>

// "picNull", "imgPressed", "imgFlag", "picNumber0".."picNumber7", "imgNullMine", "imgMine",
// "imgBlown", "imgWrongMine", "imgText0".."imgText9", "imgSmile", "imgNotSmile";
// a null image for any other name.
QImage LoadHolderPicture(std::string_view holderName);
QImage LoadDialogBackground();
QIcon LoadWindowIcon();
