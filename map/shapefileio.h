#pragma once

#include <shapefil.h>

// shapelib's file access done through QFile, so a shape file is read the same from a folder and
// from the program's resources (":/shape/..."). Read-only: writing and removing fail.
SAHooks QFileShapeHooks();
