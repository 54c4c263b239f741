// Starts the game on Qt.

#include "app/qt_start.h"

int main(int argc, char* argv[]) { return app::RunQtGame(argc, argv); }
