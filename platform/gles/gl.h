#pragma once

// The one place that picks the GL headers, so that a web build can swap them.
#include <GLES3/gl3.h>
