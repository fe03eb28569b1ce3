#pragma once

/* Three kinds of item, each pinned to an explicit integer value. */
enum class ItemType { KEY = 0, GIFT = 1, COIN = 2 };
