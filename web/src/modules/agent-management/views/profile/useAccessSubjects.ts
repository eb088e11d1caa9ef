import { useEffect, useRef, useState } from 'react';

import { loadAccessSubjectOptions } from '../../api';
import { resolveCreatorOption, type AccessSubjectOption } from '../../model/accessSubjects';
import type { AgentDetail } from '../../model/agentDraft';
import { useDebouncedValue } from '../useDebouncedValue';
import { useKeyedRequest } from '../useKeyedRequest';

export const ACCESS_SEARCH_DEBOUNCE_MS = 300;
const NO_OPTIONS: AccessSubjectOption[] = [];

/** The access options of the editors: the server's search, 300 ms after typing stops; none on failure. */
export function useAccessSubjects(detail: AgentDetail | null) {
  const [searchValue, setSearchValue] = useState('');
  const searchText = useDebouncedValue(searchValue, ACCESS_SEARCH_DEBOUNCE_MS);
  const request = useKeyedRequest(`search:${searchText}`, () => loadAccessSubjectOptions({ searchText }));
  const options = request.value ?? NO_OPTIONS;
  const [previousCreator, setPreviousCreator] = useState<AccessSubjectOption | null>(null);
  const creator = resolveCreatorOption(detail, options, previousCreator, { allowIdFallback: false, isLoading: request.loading });
  const creatorKey = creator && !creator.isLoading ? `${creator.id}\n${creator.label}` : null;
  const creatorRef = useRef(creator);
  useEffect(() => {
    creatorRef.current = creator;
  });
  useEffect(() => {
    // Remembered so that a later search without the creator keeps its label.
    if (creatorKey !== null) setPreviousCreator(creatorRef.current);
  }, [creatorKey]);

  return { options, creatorOptions: creator ? [creator] : NO_OPTIONS, searchValue, setSearchValue, loading: request.loading };
}
