#pragma once

// One X-Plane wind layer as the weather conversion fills it and the bridge texts send it.
// All values start at 0.
struct XPlaneWindLayer
{
    float Alt = 0;   // metres above sea level
    float Dir = 0;   // degrees
    float Speed = 0; // knots
    float Turbulence = 0;
    float ShearDir = 0;      // direction variance, degrees
    float ShearSpeed = 0;    // speed variance, knots
    float TempDeviation = 0; // difference to the standard atmosphere, degrees C
    float DewPoint = 0;      // degrees C
    // Carried along, sent by no bridge text.
    float Reserved1 = 0;
    float Reserved2 = 0;
    float Temperature = 0; // degrees C; the conversion uses -100 for "none"
};

// A layer X-Plane leaves as it is: a speed of -1, no temperature, no dew point.
inline XPlaneWindLayer LeftAloneWindLayer(float altitudeMetres = 0)
{
    XPlaneWindLayer layer;
    layer.Alt = altitudeMetres;
    layer.Speed = -1;
    layer.DewPoint = -100;
    layer.Temperature = -100;
    return layer;
}
