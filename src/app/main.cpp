// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/brimvale_app.h"

// Whatever BrimvaleMain returns becomes the exit status the calling process sees.
int main(int argc, char** argv) { return brim::BrimvaleMain(argc, argv); }
