// What the calibration dialogs' tests share: texts in QCOMPARE's messages, and acting on the next modal
// dialog.
#pragma once

#include "../QTestStrings.h"
#include "ModalWindow.h"

#include <string>
#include <vector>

