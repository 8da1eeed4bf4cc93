#include "ui/dialogs/soil_editor.h"
