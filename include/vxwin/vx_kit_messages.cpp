/*
 * Obtains the message numbers from Windows at start-up; equal strings give equal numbers across
 * the desktop's programs, so code must compare against these variables, not constants.
 */
#include "vx_kit_messages.h"

// Registered in this order by static initialisation.
const UINT WM_VX_TRACK_POINT = RegisterWindowMessageW(L"{9E3D1A70-4C25-4b8f-A6E1-3F70B92D5C14}");
const UINT WM_VX_TRACK_LEAVE = RegisterWindowMessageW(L"{2F84C6B9-71DE-4a05-8B3C-E9A5D0F21764}");
const UINT WM_VX_TRACK_END = RegisterWindowMessageW(L"{C07A5E13-D9B2-4e61-9A4F-6B18E3072DC5}");
const UINT WM_VX_SHADOW_REFRESH = RegisterWindowMessageW(L"{5B2E8F41-0C7D-4a93-B6E5-1D94A3C07F28}");
