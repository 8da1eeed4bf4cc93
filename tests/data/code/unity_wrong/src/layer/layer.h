#pragma once
namespace tarvex::layer {
double widened(double x);
}  // namespace tarvex::layer
