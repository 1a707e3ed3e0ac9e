#ifndef KA_GUI_THIN_WRAPPERS_H
#define KA_GUI_THIN_WRAPPERS_H

// The engine's names for toolkit classes it uses as they are. Engine types
// pass where these take toolkit ones: a kaGuiSurface is a GUI_Surface and a
// kaString reads as a C string.

#include "oldgui/CardStack.h"
#include "oldgui/Container.h"
#include "oldgui/Drawable.h"
#include "oldgui/Exception.h"
#include "oldgui/FastFont.h"
#include "oldgui/Font.h"
#include "oldgui/Label.h"
#include "oldgui/Panel.h"
#include "oldgui/RealScreen.h"
#include "oldgui/Screen.h"
#include "oldgui/ScrollBar.h"
#include "oldgui/VBoxLayout.h"
#include "oldgui/Widget.h"

using kaGuiDrawable = GUI_Drawable;
using kaGuiWidget = GUI_Widget;
using kaGuiContainer = GUI_Container;
using kaGuiPanel = GUI_Panel;
using kaGuiCardStack = GUI_CardStack;
using kaGuiScreen = GUI_Screen;
using kaGuiRealScreen = GUI_RealScreen;
using kaGuiLabel = GUI_Label;
using kaGuiScrollBar = GUI_ScrollBar;
using kaGuiFont = GUI_Font;
using kaGuiFastFont = GUI_FastFont;
using kaGuiVBoxLayout = GUI_VBoxLayout;
using kaGuiException = GUI_Exception;

#endif
