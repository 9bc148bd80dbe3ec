#include "reference_kernel.h"

#include <algorithm>

// Each product is formed as tmax*(x*h)/1000 and added last, the order of the
// step response's own loop; the vector path leaves out FMA, which would round
// differently.
__attribute__((target_clones("avx2", "default")))
void reference_convolution(const double (*kernels)[grid_points], int stages, double tmax,
                           double *result) {
    double input[grid_points];
    double output[grid_points];
    std::fill(input, input + grid_points, 1.0);
    for (int k = 0; k < stages; k++) {
        const double *h = kernels[k];
        std::fill(output, output + grid_points, 0.0);
        for (int i = 0; i < grid_points; i++) {
            const double x = input[i];
            for (int u = 0; u + i < grid_points; u++)
                output[i + u] = tmax * (x * h[u]) / 1000 + output[i + u];
        }
        std::copy(output, output + grid_points, input);
    }
    std::copy(input, input + grid_points, result);
}
