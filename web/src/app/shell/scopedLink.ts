import { scopeIdFromUrl, withSessionScopeParam } from '../../session/scopeAddress';
import { currentSessionScopeId } from '../../session/scopeRecords';

/** The scope in-app links carry: the address's own, else the page's current scope. */
export function linkScopeId(search: string): string | null {
  return scopeIdFromUrl(`/${search}`) ?? currentSessionScopeId();
}

/** Adds the scope to an in-app target that names none. */
export function withLinkScope(target: string, scopeId: string | null): string {
  if (!scopeId || scopeIdFromUrl(target)) return target;
  return withSessionScopeParam(target, scopeId);
}
