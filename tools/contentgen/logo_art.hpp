// The game and studio logos, shared by the splash, the menus and the about screen.
#pragma once

#include <cairo.h>

namespace Vinesnap::ContentGen {

// The game's wordmark over a vine with a candy, filling (w, h) at the origin.
void DrawGameLogo(cairo_t* cr, double w, double h);
// The studio's round emblem (three rising bubbles), centred.
void DrawStudioEmblem(cairo_t* cr, double cx, double cy, double r);
void DrawStudioWordmark(cairo_t* cr, double w, double h);

} // namespace Vinesnap::ContentGen
