#pragma once

  #  include <QString>
