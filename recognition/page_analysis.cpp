// The current page's analysis record.
#include "recognition/page_analysis.h"

AnalysePageRecord AnalysePage;
