// The page's side of the web backend (WebPage.js): the calls the backend makes of the page. The form
// and each of its controls are elements of the page known there by the address of the object that
// stands for them (a TWebTarget); the page reports what happens to one through WebPageEvent.
#pragma once

#include "Backend.h"

#include <cstdint>
#include <memory>

class TWebTarget;

extern "C" {
void WebPage_NewForm(TWebTarget* form);
void WebPage_SetCaption(const char* text);
void WebPage_SetSize(TWebTarget* form, int32_t width, int32_t height);
void WebPage_Show(TWebTarget* form, TColor color);
// kind 0: the drawing (a canvas), 1: a label (a link).
void WebPage_NewControl(TWebTarget* form, TWebTarget* control, int32_t kind);
void WebPage_Remove(TWebTarget* element);
void WebPage_SetBounds(TWebTarget* element, int32_t left, int32_t top, int32_t width, int32_t height);
// Gives the label's size, its width in the high half.
int32_t WebPage_SetLabel(TWebTarget* label, const char* caption, TColor color, int32_t pixels, bool underline);
void WebPage_SetLabelColor(TWebTarget* label, TColor color);
// A link to the address where there is one, and the tooltip.
void WebPage_SetHint(TWebTarget* element, const char* address, const char* hint);
// The pointer's shape over the drawing: 0 the default, 1 an open hand, 2 a closed one (TCursor).
void WebPage_SetCursor(TWebTarget* picture, int32_t cursor);
void WebPage_SizeCanvas(TWebTarget* picture, int32_t width, int32_t height);
void WebPage_AskPaint(TWebTarget* picture);
void WebPage_PutPixels(TWebTarget* picture, const uint32_t* pixels, int32_t x, int32_t y, int32_t width, int32_t height);
// The cell of a text, its width in the high half; 0 where no text can be drawn (outside a page).
int32_t WebPage_MeasureText(const char* text, int32_t pixels);
void WebPage_RenderText(const char* text, int32_t pixels, int32_t width, int32_t height, uint8_t* ink);
void WebPage_ShowMessage(const char* title, const char* text);
// Null, or the browser's reason for refusing the download (the caller frees it).
char* WebPage_Download(const char* name, const void* bytes, int32_t length);
// How long a tick of a clock of that interval ran, kept for measuring.
void WebPage_FrameTime(double ms, uint32_t interval);
// Puts the rows of 0xAABBGGRR pixels on the browser's clipboard as a PNG; null when on its way (a
// later refusal the page shows itself), else why not (the caller frees it).
char* WebPage_CopyPicture(const uint32_t* pixels, int32_t width, int32_t height);
// The trap that follows is the program block's return to the browser.
}

// The form's window in the page (WebWindow.cpp).
std::unique_ptr<TWindowBackend> NewWebWindow(TWindowEvents& events);
