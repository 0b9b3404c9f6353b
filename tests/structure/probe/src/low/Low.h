/*
 * Declares Low() so that Climber() can call it without its definition.
 */
#pragma once

int Low();
