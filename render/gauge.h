#pragma once
// Builds the triangle strip of the bottom panel's curved edge.
void buildGaugeStrip();
