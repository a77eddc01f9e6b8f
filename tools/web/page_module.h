// SPDX-License-Identifier: MIT
// The functions of the page's module (page_module.cpp), which the page
// calls from JavaScript and vv_page_frame natively.
#pragma once

#include <cstdint>

extern "C" {

uint8_t *page_input(uint32_t n);
uint32_t page_max_file_bytes();
int32_t page_open(const char *name, uint32_t n);
int32_t page_settings(int32_t width, int32_t height, int32_t perspective, int32_t flat,
                      int32_t edges, int32_t aa, int32_t transparent, uint32_t background);
int32_t page_draw(int32_t rotation, int32_t elevation, double zoom);
uint8_t *page_pixels();
int32_t page_width();
int32_t page_height();
double page_frame_ms();
const char *page_message();
int32_t page_count(int32_t what);

}  // extern "C"
