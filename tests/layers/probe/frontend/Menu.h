#pragma once
// A frontend header the probe's battle file must not include.
