// Everything a panel needs from the GUI layer, in one include.
#pragma once

#include "platform/gui/aeffguieditor.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/buttons.h"
#include "platform/gui/color.h"
#include "platform/gui/control.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/frame.h"
#include "platform/gui/geometry.h"
#include "platform/gui/gui_constants.h"
#include "platform/gui/knob.h"
#include "platform/gui/option_menu.h"
#include "platform/gui/splash_screen.h"
#include "platform/gui/switches.h"
#include "platform/gui/text_edit.h"
#include "platform/gui/view.h"
